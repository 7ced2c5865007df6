[Version] 2.0
# GHz S RI R 50
[Number of Ports] 3
[Number of Frequencies] 1
[Reference] 40 40 75
[Mixed-Mode Order] D1,2 S3 C1,2
[Network Data]
1 0.1 0 0 0 0.2 0
0 0 0.3 0 0 0
0.2 0 0 0 0.1 0
[End]
