!!QSS1.1
; The resize corner of a window under the mouse or while resizing. Drawn in window pixels over the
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
    File interface\textures\window\resizecorner_high.bmp
  }
}
