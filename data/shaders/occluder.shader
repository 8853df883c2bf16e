!!QSS1.1
SurfaceShader {
 Disable {
  ColorWrites
  DepthWrites
 }
 Enable {
  OcclusionTest
 }
}
