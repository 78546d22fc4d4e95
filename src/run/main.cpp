int main() { return 255; }
