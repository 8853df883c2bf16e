!!QSS1.1
; The stars are added to what the sky shows behind them: the far planet,
; drawn before them, stays in sight.
SurfaceShader {
 Texture0 {
  File textures\atmosphere\stars.bmp
 }
 Blend {
  BlendFunc GL_ONE GL_ONE
 }
 Disable {
  DepthWrites
 }
}
