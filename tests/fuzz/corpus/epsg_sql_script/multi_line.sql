-- header; comment
CREATE TABLE t (
    v TEXT,
    n INTEGER
    );
INSERT INTO t VALUES ('x	y', 1); INSERT INTO t VALUES ('z', 2);
