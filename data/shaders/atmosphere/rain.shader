!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\raindrop.bmp
 }
 Blend {
  BlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA
 }
 Disable {
  DepthWrites
 }
}
