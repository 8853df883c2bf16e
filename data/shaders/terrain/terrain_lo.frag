// Far tiles: the colours of the near ones without the detail.
#version 120
varying float Height;
varying vec2 Detail;
void main() {
  vec3 Sand = vec3(0.76, 0.70, 0.50), Grass = vec3(0.25, 0.45, 0.18), Rock = vec3(0.45, 0.42, 0.40);
  vec3 C = mix(Sand, Grass, smoothstep(8.0, 14.0, Height));
  gl_FragColor = vec4(mix(C, Rock, smoothstep(60.0, 110.0, Height)), 1.0);
}
