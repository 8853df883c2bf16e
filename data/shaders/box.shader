!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\game\boulder.bmp
 }
}
