!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\effects\explosion.bmp
  TexCombine GL_MODULATE
 }
 Blend {
  BlendFunc GL_SRC_ALPHA GL_ONE
 }
 Disable {
  DepthWrites
 }
}
