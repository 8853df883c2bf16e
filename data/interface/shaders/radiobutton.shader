!!QSS1.1
; An unchecked radio button: the corners outside the ring are transparent.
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
    File interface\textures\radiobutton.bmp
  }
}
