!!QSS1.1
SurfaceShader {
 Projection QPR_PERSPECTIVE
 Texture0 {
  File textures\effects\rail.bmp
 }
 Blend {
  BlendFunc GL_ONE GL_ONE
 }
 Disable {
  DepthWrites
 }
 ShaderProgram {
  VertexProgram shaders\effects\rail.vert
  FragmentProgram shaders\effects\rail.frag
 }
}
