!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\effects\particle.bmp
 }
 Blend {
  BlendFunc GL_SRC_ALPHA GL_ONE
 }
 Disable {
  DepthWrites
 }
}
