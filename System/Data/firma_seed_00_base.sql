-- Company-year template: the version stamp.

INSERT INTO PLA_Control (PlaCtrFirNum, PlaCtrFirAno, PlaCtrContrib, PlaCtrFileVersion, PlaCtrFileBuild,
                         PlaCtrIsBackup, PlaCtrBackupDate, PlaCtrRestoreDate)
VALUES (0, 0, 0, '8.9.04', 20261214, 0, NULL, NULL);
