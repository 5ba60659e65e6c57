$device = m88
$clock = 8
$stack = 64
$baud = 38400
Declare Function Fb(X As Byte) As Byte
Declare Function Fw(X As Word) As Word
Declare Function Fl(X As Long) As Long
Dim A(4) As Byte , W(4) As Word , I(4) As Integer , L(4) As Long , T(3) As Flash Byte
Dim Bt As Bit , Bu As Bit , K As Byte , V As Word , R As Byte
A(1) = 3 : W(2) = 257 : I(3) = -255 : L(3) = 65537 : K = 2
Bt = A(1) And 1
Bu = W(K) Or 0
Bt = I(3) Xor &H01
Bt = L(3) And &B1
Bu = Fb(5) And 1
Bt = Fw(K) Xor 1
Bu = Fl(3) And 1
V.3 = A(K) And 1
V.K = Fb(K) Or 0
PORTB.1 = W(2) And 1
Bt = T(K) And 1
If (A(1) And 1) = Bt Then R = 1
If Bu = (Fb(3) And 1) Then R = 2
If (W(K) Xor 1) <> Bt Or (I(3) And 1) = V.3 Then R = 3
While (Fw(K) And 1) = Bu And R < 10
  Incr R
Wend
Select Case (A(K) And 1)
  Case Bt : R = 4
End Select
End
T = 1 , 2 , 3
Function Fb(X As Byte) As Byte
  Return X
End Function
Function Fw(X As Word) As Word
  Return X
End Function
Function Fl(X As Long) As Long
  Return X
End Function
