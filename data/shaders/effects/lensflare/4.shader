!!QSS1.1
SurfaceShader {
 Projection QPR_ORTHOGRAPHIC
 Texture0 {
  File textures\effects\flarehalo.bmp
 }
 Blend {
  BlendFunc GL_ONE GL_ONE
 }
 Enable {
  DepthTest
 }
 Disable {
  DepthWrites
 }
}
