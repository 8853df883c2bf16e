// The rail trail, which fades out as the shaft ends: DeltaTex.x is the
// shaft's age and DeltaTex.y its time to live, in seconds.
uniform vec4 DeltaTex;
uniform sampler2D Texture0;
void main() {
  float Age = clamp(DeltaTex.x / max(DeltaTex.y, 0.001), 0.0, 1.0);
  gl_FragColor = texture2D(Texture0, gl_TexCoord[0].xy) * (1.0 - Age * Age);
}
