!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\thunder.bmp
 }
 Disable {
  DepthWrites
 }
}
