!!QSS1.1
SurfaceShader {
 Projection QPR_PERSPECTIVE
 Texture0 {
  File textures\effects\particle.bmp
  TexCombine GL_MODULATE
 }
 Blend {
  BlendFunc GL_SRC_ALPHA GL_ONE
 }
 Disable {
  DepthWrites
 }
}
