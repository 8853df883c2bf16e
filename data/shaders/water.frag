// A deep blue lit by the crests of two layers of waves (Waves1, Waves2: the
// position scaled by DeltaTex and moved with the time, in cells of the wave
// texture, 32 to its side). The texture holds smooth noise without a lattice
// of cells, the first layer in red and the second in green; read with
// filtering and its mipmaps, its finer detail fades out far away, where a
// pixel spans many cells, so no fine pattern flickers there.
varying vec2 Waves1;
varying vec2 Waves2;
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
  // Each layer as the texture stores it, 0.5 + layer / 3, back in [-1.5, 1.5].
  float Layer1 = 3.0 * (texture2D(Texture0, Waves1 / 32.0).r - 0.5);
  float Layer2 = 3.0 * (texture2D(Texture0, (Waves2 * 0.7 + 5.0) / 32.0).g - 0.5);
  float Crest = 0.35 * (Layer1 + Layer2);
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
