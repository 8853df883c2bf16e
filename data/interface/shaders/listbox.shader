!!QSS1.1
; The body of a list box, opaque: a combo box's drop-down covers what lies
; under it, and the items stay readable over any background.
SurfaceShader
{
  Projection QPR_ORTHOGRAPHIC
  Disable
  {
    DepthTest
  }
  Texture0
  {
    File interface\textures\listbox.bmp
  }
}
