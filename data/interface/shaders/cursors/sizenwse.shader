!!QSS1.1
; The sizenwse mouse cursor: drawn in window pixels over everything, its
; transparent pixels blended away.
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
    File interface\textures\cursors\sizenwse.bmp
  }
}
