// A deep blue lit by the crests of two crossing wave layers.
varying vec2 Waves1;
varying vec2 Waves2;

void main() {
  float Crest = 0.25 * (sin(Waves1.x) * sin(Waves1.y) + sin(Waves2.x) * sin(Waves2.y));
  gl_FragColor = vec4(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest, 1.0);
}
