// The rail trail, which fades out as the shaft ends: DeltaTex.x is the
// shaft's age and DeltaTex.y its time to live, in seconds; DeltaTex.z is the
// number of shots that draw these very squares (0 or 1: this one). Each adds
// its light rounded to the 8 bits a colour buffer keeps, as blending a draw of
// its own would: one draw for N shots adds what N draws add.
#version 120
uniform vec4 DeltaTex;
uniform sampler2D Texture0;
void main() {
  float Age = clamp(DeltaTex.x / max(DeltaTex.y, 0.001), 0.0, 1.0);
  vec4 Light = texture2D(Texture0, gl_TexCoord[0].xy) * (1.0 - Age * Age);
  gl_FragColor = floor(Light * 255.0 + 0.5) / 255.0 * max(DeltaTex.z, 1.0);
}
