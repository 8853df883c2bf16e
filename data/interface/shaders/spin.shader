!!QSS1.1
; The up and down arrows of a scroller. Drawn in window pixels over the
; world, without the depth test.
SurfaceShader
{
  Projection QPR_ORTHOGRAPHIC
  Disable
  {
    DepthTest
  }
  Texture0
  {
    File interface\textures\spin\spin.bmp
  }
}
