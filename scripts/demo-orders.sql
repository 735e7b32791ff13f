-- Orders of the demo customer (hanbit, 000001 KANA), dated from the day they are loaded so that
-- the order window's list (the last 30 days) shows them: a draft, a submitted order, a received
-- order with a partial delivery, and a kept order without a delivery date.
USE tallyn_hanbit;
DELETE FROM ordbook_d WHERE ordno BETWEEN 101 AND 199;
DELETE FROM ordbook_m WHERE ordno BETWEEN 101 AND 199;
INSERT INTO ordbook_m (ordno, part, route, ordstate, orddate, deldate, ordtime, ocode, ccode, bigo, ucode) VALUES
    (101, 1, 1, 2, DATE_FORMAT(CURDATE() - INTERVAL 9 DAY, '%Y-%m-%d'), DATE_FORMAT(CURDATE() - INTERVAL 7 DAY, '%Y-%m-%d'),
     DATE_FORMAT(NOW() - INTERVAL 9 DAY, '%y%m%d0910'), 1, '000001', '월초 정기 주문', '01'),
    (102, 1, 1, 1, DATE_FORMAT(CURDATE() - INTERVAL 3 DAY, '%Y-%m-%d'), DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y-%m-%d'),
     DATE_FORMAT(NOW() - INTERVAL 3 DAY, '%y%m%d1420'), 1, '000001', '사무용품 ''추가''분', '01'),
    (103, 1, 1, 0, DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y-%m-%d'), '',
     DATE_FORMAT(NOW() - INTERVAL 1 DAY, '%y%m%d1105'), 1, '000001', '창고 보관 요청', '01'),
    (104, 1, 1, 0, DATE_FORMAT(CURDATE(), '%Y-%m-%d'), DATE_FORMAT(CURDATE() + INTERVAL 2 DAY, '%Y-%m-%d'),
     DATE_FORMAT(NOW(), '%y%m%d0830'), 1, '000001', '오늘 주문', '01');
INSERT INTO ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo, delqnt, deltype) VALUES
    (101, 1, 1, 'A00003', '무농약 쌀', '10kg', 5, 32000, '', 5, 1),
    (101, 2, 2, 'A00005', '유기농 우유', '1L', 48, 2400, '냉장 보관', 24, 0),
    (101, 3, 2, 'A00005', '유기농 우유', '1L', 24, 2400, '', 24, 1),
    (102, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 36, 1250, '', 0, 0),
    (102, 2, 2, 'A00002', 'O''Neil 노트', 'A4 ''줄''', 20, 800, '표지 파랑', 0, 0),
    (102, 3, 3, 'A00004', '복사용지', 'A4 80g', 10, 21000, '', 0, 0),
    (103, 1, 1, 'A00004', '복사용지', 'A4 80g', 30, 21000, '다음 달 출고', 0, 0),
    (104, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 12, 1250, '', 0, 0),
    (104, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000, '', 0, 0);

-- The earlier orders of the recent-receivers list (order numbers 6001 to 6004) are dated from the
-- same day: 90, 60, 45 and 40 days back.
UPDATE ordbook_m SET orddate = DATE_FORMAT(CURDATE() - INTERVAL 90 DAY, '%Y-%m-%d'),
    deldate = DATE_FORMAT(CURDATE() - INTERVAL 88 DAY, '%Y-%m-%d'), ordtime = DATE_FORMAT(NOW() - INTERVAL 90 DAY, '%y%m%d1000')
    WHERE ordno = 6001;
UPDATE ordbook_m SET orddate = DATE_FORMAT(CURDATE() - INTERVAL 60 DAY, '%Y-%m-%d'),
    deldate = DATE_FORMAT(CURDATE() - INTERVAL 58 DAY, '%Y-%m-%d'), ordtime = DATE_FORMAT(NOW() - INTERVAL 60 DAY, '%y%m%d1415')
    WHERE ordno = 6003;
UPDATE ordbook_m SET orddate = DATE_FORMAT(CURDATE() - INTERVAL 45 DAY, '%Y-%m-%d'),
    deldate = DATE_FORMAT(CURDATE() - INTERVAL 43 DAY, '%Y-%m-%d'), ordtime = DATE_FORMAT(NOW() - INTERVAL 45 DAY, '%y%m%d1130')
    WHERE ordno = 6002;
UPDATE ordbook_m SET orddate = DATE_FORMAT(CURDATE() - INTERVAL 40 DAY, '%Y-%m-%d'),
    ordtime = DATE_FORMAT(NOW() - INTERVAL 40 DAY, '%y%m%d0900') WHERE ordno = 6004;

-- The demo subscriber lets the order window register new customers (menu "[신규 거래처등록]").
REPLACE INTO options (optname, optvalue) VALUES ('ON라인신규고객등록', '1');
-- Purchase orders keep their delivery information, so the receiver panel and the post-code button
-- are there to try.
REPLACE INTO options (optname, optvalue) VALUES ('온주배송정보사용', '1');
