// Neutral grey, lit on both faces (a mesh of unknown winding shows its
// inside as well), never darker than its ambient part.
varying vec3 Normal;
void main() {
  vec3 Light = normalize(vec3(0.4, 0.6, 1.0));
  float Facing = abs(dot(normalize(Normal), Light));
  gl_FragColor = vec4(vec3(0.62 * (0.35 + 0.65 * Facing)), 1.0);
}
