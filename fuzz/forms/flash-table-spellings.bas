$device = m168
$clock = 8
$stack = 64
$baud = 38400
Dim Tb(4) As Flash Byte , Ti(4) As Flash Integer , Tw(4) As Flash Word , Tl(4) As Flash Long
Dim Tf(6) As Flash Float , F As Float , L As Long , K As Byte
K = 3
F = Tf(K) + Tf(1)
L = Tl(K) + Ti(2) - Tw(3) + Tb(1)
Print F ; L
End
Tb = -&H01 , -&B1 , &HFF , -&B10000000
Ti = -&H7FFF , -&B1 , -&H10 , &H8000
Tw = -&H1 , -&B1010 , &HFFFF , -&H8000
Tl = -&H7FFFFFFF , -&B1 , -&H10000 , &H80000000
Tf = &H10 , -&H10 , &B101 , -&B11 , &HFFFF , &H7FFFFF
