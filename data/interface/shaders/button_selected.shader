!!QSS1.1
; A push button under the mouse.
SurfaceShader
{
  Projection QPR_ORTHOGRAPHIC
  Disable
  {
    DepthTest
  }
  Blend
  {
    BlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA
  }
  Texture0
  {
    File interface\textures\button_selected.bmp
  }
}
