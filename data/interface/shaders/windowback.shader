!!QSS1.1
; The body of a window: its background, drawn under its widgets. Drawn in window pixels over the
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
    File interface\textures\window\back.bmp
  }
}
