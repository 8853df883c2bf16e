!!QSS1.1
; Draws nothing visible: only the depth test counts the samples that pass,
; for the occlusion query handed to this shader. Drawn in screen pixels.
SurfaceShader {
 Projection QPR_ORTHOGRAPHIC
 Enable {
  OcclusionTest
 }
 Disable {
  ColorWrites
  DepthWrites
 }
}
