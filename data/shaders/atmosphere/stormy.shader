!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\stormy.bmp
 }
 Disable {
  DepthWrites
 }
}
