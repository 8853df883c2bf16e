// A deep blue lit by the crests of the waves (Waves: the position scaled by
// DeltaTex and moved with the time, in cells of the wave texture, 32 to its
// side). The texture holds the crests of two layers of smooth noise without
// a lattice of cells, summed, read once a pixel with filtering. The swell
// shifts where it is read by up to a cell back and forth, along x in bands
// across y and along y in bands across x, so the sea's parts drift against
// each other; at the level's scales it shears the waves by two fifths at
// the most, too little to fold them.
varying vec2 Waves;
varying vec2 Swell;
// The sea fades into the fog with the distance along it, as the ground does
// (local0: where the fog begins and where it is complete, from the eye), and
// into the haze near the horizon; it darkens with the weather's daylight
// (local1.w).
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
uniform vec4 local0;
uniform vec4 local1;
varying vec3 World;

float FogAmount() {
  float Far = smoothstep(local0.x, max(local0.y, local0.x + 1.0), length(World.xy - CameraPos.xy));
  // Seen at a grazing angle the sea turns into the haze over the horizon,
  // as the sky does above it, however low the eye.
  float Down = (CameraPos.z - World.z) / length(CameraPos.xyz - World);
  return max(Far, 1.0 - smoothstep(0.0, 0.05, Down));
}
float Daylight() { return local1.w > 0.0 ? local1.w : 1.0; }

uniform sampler2D Texture0;

void main() {
  // Each phase's turn as a wave in [-1, 1]: two parabolas in the shape of a
  // sine, meeting smoothly, for a few operations where a sine takes many.
  vec2 Turn = 2.0 * fract(Swell) - 1.0;
  vec2 Shift = 4.0 * Turn * (1.0 - abs(Turn));
  // The crest as the texture stores it, 0.5 + crest / 2, back in [-1, 1].
  float Crest = 2.0 * (texture2D(Texture0, (Waves + Shift) / 32.0).r - 0.5);
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
