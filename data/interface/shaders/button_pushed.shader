!!QSS1.1
; A push button held down.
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
    File interface\textures\button_pushed.bmp
  }
}
