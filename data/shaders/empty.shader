!!QSS1.1
SurfaceShader {
}
