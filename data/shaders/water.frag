// A deep blue lit by the crests of two layers of waves (Waves1, Waves2: the
// position scaled by DeltaTex and moved with the time). Each layer is a sum
// of waves running across directions that share no axis, of unrelated
// lengths, so no square grid shows on the sea seen from above.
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

void main() {
  float Layer1 = sin(dot(Waves1, vec2(0.83, 0.56))) + sin(dot(Waves1, vec2(-0.38, 0.92)) * 1.37 + 1.7);
  float Layer2 = sin(dot(Waves2, vec2(0.70, -0.71)) * 0.79 + 0.4) + sin(dot(Waves2, vec2(0.26, 0.97)) * 1.21 + 2.9);
  float Crest = 0.125 * (Layer1 + Layer2);
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
