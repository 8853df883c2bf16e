// A deep blue lit by the crests of two crossing wave layers.
varying vec2 Waves1;
varying vec2 Waves2;
// The sea fades into the fog between 400 and 1,800 units out, distances
// that grow with the map (local0.x, its size over 257), and into the haze
// near the horizon; it darkens with the weather's daylight (local1.w).
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
uniform vec4 local0;
uniform vec4 local1;
varying vec3 World;

float FogAmount() {
  float Scale = local0.x > 0.0 ? local0.x : 1.0;
  float Far = smoothstep(400.0 * Scale, 1800.0 * Scale, length(World.xy - CameraPos.xy));
  // Seen at a grazing angle the sea turns into the haze over the horizon,
  // as the sky does above it, however low the eye.
  float Down = (CameraPos.z - World.z) / length(CameraPos.xyz - World);
  return max(Far, 1.0 - smoothstep(0.0, 0.05, Down));
}
float Daylight() { return local1.w > 0.0 ? local1.w : 1.0; }

void main() {
  float Crest = 0.25 * (sin(Waves1.x) * sin(Waves1.y) + sin(Waves2.x) * sin(Waves2.y));
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
