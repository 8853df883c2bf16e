// A plasma ball's glare, which pulses and fades over its life: DeltaTex.x is
// the ball's age and DeltaTex.y its time to live, in seconds.
uniform vec4 DeltaTex;
uniform sampler2D Texture0;
void main() {
  float Age = clamp(DeltaTex.x / max(DeltaTex.y, 0.001), 0.0, 1.0);
  float Pulse = 0.85 + 0.15 * sin(DeltaTex.x * 40.0);
  gl_FragColor = texture2D(Texture0, gl_TexCoord[0].xy) * Pulse * (1.0 - 0.6 * Age);
}
