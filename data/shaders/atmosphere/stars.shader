!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\stars.bmp
 }
 Disable {
  DepthWrites
 }
}
