!!QSS1.1
; The body of panels: drawn in window pixels over the world, half see-through.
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
    File interface\textures\panel.bmp
  }
}
