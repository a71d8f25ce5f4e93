one = a.wav
Two = b.wav, walk | c.wav,,true | , idle, 0 @ 5
# comment

bad line
 = x
three = s.wav @ 1, 9, -2
one = again.wav
