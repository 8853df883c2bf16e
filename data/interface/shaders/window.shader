!!QSS1.1
; The caption bar of a window. Drawn in window pixels over the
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
    File interface\textures\window\caption.bmp
  }
}
