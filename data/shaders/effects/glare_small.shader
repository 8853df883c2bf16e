!!QSS1.1
SurfaceShader {
 Projection QPR_PERSPECTIVE
 Texture0 {
  File textures\effects\glare_small.bmp
 }
 Blend {
  BlendFunc GL_ONE GL_ONE
 }
 Disable {
  DepthWrites
 }
 ShaderProgram {
  VertexProgram shaders\effects\glare_small.vert
  FragmentProgram shaders\effects\glare_small.frag
 }
}
