// The rail trail, which fades out as the shaft ends: DeltaTex.x is the
// shaft's age and DeltaTex.y its time to live, in seconds. DeltaTex.z, when
// above 0, is the number of shots that draw these very squares: each adds
// its light rounded to 8 bits, as a colour buffer of 8 bits a channel keeps
// a draw of its own, so one draw for N shots adds what N draws add.
uniform vec4 DeltaTex;
uniform sampler2D Texture0;
void main() {
  float Age = clamp(DeltaTex.x / max(DeltaTex.y, 0.001), 0.0, 1.0);
  vec4 Light = texture2D(Texture0, gl_TexCoord[0].xy) * (1.0 - Age * Age);
  if (DeltaTex.z > 0.0) Light = floor(Light * 255.0 + 0.5) / 255.0 * DeltaTex.z;
  gl_FragColor = Light;
}
