!!QSS1.1
; The sea near the camera: two layers of waves drawn by the water program
; from its wave texture.
SurfaceShader {
 Texture0 {
  File textures\water\waves.bmp
 }
 ShaderProgram {
  VertexProgram shaders\water.vert
  FragmentProgram shaders\water.frag
 }
}
