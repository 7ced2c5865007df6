[Version] 2.0
# GHz Z RI R 50
[Number of Ports] 2
[Two-Port Data Order] 21_12
[Number of Frequencies] 2
[Number of Noise Frequencies] 1
[Reference] 50
 75
[Network Data]
1 60 5 50 0 50 0 90 -3
2 61 6 50 0 50 0 91 -4
[Noise Data]
1 1.2 0.4 30 0.2
[End]
