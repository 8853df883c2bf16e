// Near tiles: sand, grass and rock by height, with a fine checker of detail.
#version 120
varying float Height;
varying vec2 Detail;
void main() {
  vec3 Sand = vec3(0.76, 0.70, 0.50), Grass = vec3(0.25, 0.45, 0.18), Rock = vec3(0.45, 0.42, 0.40);
  vec3 C = mix(Sand, Grass, smoothstep(8.0, 14.0, Height));
  C = mix(C, Rock, smoothstep(60.0, 110.0, Height));
  vec2 F = fract(Detail);
  float Check = (F.x < 0.5) == (F.y < 0.5) ? 1.0 : 0.92;
  gl_FragColor = vec4(C * Check, 1.0);
}
