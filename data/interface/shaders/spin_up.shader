!!QSS1.1
; A scroller's arrows with the mouse over the up arrow. Drawn in window pixels over the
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
    File interface\textures\spin\spin_up.bmp
  }
}
