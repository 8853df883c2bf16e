// The mean colour of the near water.
void main() {
  gl_FragColor = vec4(0.05, 0.30, 0.50, 1.0);
}
