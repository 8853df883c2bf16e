!!QSS1.1
SurfaceShader {
 Projection QPR_ORTHOGRAPHIC
 Texture0 {
  File textures\effects\flarehalo.bmp
  TexCombine GL_MODULATE
 }
 Blend {
  BlendFunc GL_ONE GL_ONE
 }
 Disable {
  DepthTest
  DepthWrites
 }
}
