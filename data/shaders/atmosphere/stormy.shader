!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\stormy.bmp
 }
 Disable {
  DepthWrites
 }
 ShaderProgram {
  VertexProgram shaders\atmosphere\sky.vert
  FragmentProgram shaders\atmosphere\storm.frag
 }
}
