CREATE TABLE a (n TEXT);
INSERT INTO a VALUES ('Colombia - region I;
second line');
UPDATE a SET n = replace(n, '¶', '
') WHERE n LIKE '%¶%';
