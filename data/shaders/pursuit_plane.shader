!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\aircraft\pursuit_plane.bmp
 }
}
