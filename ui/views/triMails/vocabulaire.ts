// The words by which a mail speaks of a booking, confirms, asks for or cancels one, travels, or is
// a newsletter (ECMAScript patterns; \b is an ASCII word boundary).
export const MOTS_RESERVATION =
  /(r[ée]serv(?:e|é|ée|ées|és|ation|ations|er|ons|ez)\b|rendez[- ]vous|\brdv\b|\bbooking\b|\bbooked\b|\bappointment\b|cr[ée]neau|prise de rendez|\bs[ée]ance\b|\bconsultation\b|\bréservation\b)/gi;

export const MOTS_CONFIRMATION =
  /(?:(?:rendez[- ]vous|rdv|r[ée]servation|booking|appointment|s[ée]ance|consultation|commande)[^.\n]{0,50}?(?:est |a bien été |a été |bien )?(?:confirm[ée]e?s?|enregistr[ée]e?s?|valid[ée]e?s?|pris(?:e)? en compte|confirmed|scheduled)|confirmation (?:de |du |d['’])?(?:votre |ton |la |ta )?(?:rendez[- ]vous|rdv|r[ée]servation|booking|s[ée]ance)|nouveaux? (?:rendez[- ]vous|rdv)|nouvelle r[ée]servation|new (?:booking|appointment|event)|a r[ée]serv[ée]|vous avez (?:un )?rendez[- ]vous|tu as (?:un )?rendez[- ]vous|rappel (?:de |du )?(?:votre |ton )?(?:rendez[- ]vous|rdv)|votre r[ée]servation (?:du|pour|le)|booking confirmation|reservation confirmed)/i;

export const MOTS_DEMANDE =
  /(?:je (?:voudrais|souhaite|souhaiterais|veux|voulais|aimerais|vais|peux|pourrais)(?: bien)? (?:r[ée]server|prendre (?:un )?(?:rendez[- ]vous|rdv)|venir|passer|avoir (?:un )?(?:rendez[- ]vous|rdv|cr[ée]neau))|je r[ée]serve|j['’]aimerais (?:r[ée]server|un (?:rendez[- ]vous|rdv|cr[ée]neau))|(?:est-ce|est ce) (?:qu['’]il|que vous|que tu) (?:reste|avez|as|auriez) (?:de la place|un cr[ée]neau|une place|une disponibilit)|(?:serait-il|serait il|est-il|est il) possible (?:de|d['’]avoir) (?:r[ée]server|prendre|avoir|venir|passer)|pourrai[st]?[- ](?:je|on) (?:venir|passer|r[ée]server|avoir (?:un )?(?:rendez[- ]vous|rdv|cr[ée]neau))|(?:demande|prise) de (?:rendez[- ]vous|rdv|r[ée]servation)|i(?: would|['’]d) like to (?:book|schedule))/i;

export const MOTS_ANNULATION = /(?:annul(?:ation|[ée]e?s?|er)\b|\bcancel+(?:ed|ation|led)?\b|d[ée]command)/i;
export const ANNULATION_DANS_LE_CORPS =
  /(?:rendez[- ]vous|rdv|r[ée]servation|booking|appointment|s[ée]ance)[^.\n]{0,40}(?:a été |est |bien )?annul/i;
export const ANNULATION_NOMMEE =
  /annulation (?:de |du |d['’])?(?:votre |ton |la |ta |mon |ma )?(?:rendez[- ]vous|rdv|r[ée]servation|s[ée]ance)/i;

export const MOTS_DESABONNEMENT =
  /(se d[ée]sinscrire|d[ée]sabonner|d[ée]sinscription|unsubscribe|ne plus recevoir|newsletter|voir (?:ce|cet) e?-?mail dans (?:votre|ton) navigateur|view (?:this email )?in (?:your )?browser)/i;

export const MOTS_VOYAGE =
  /(?<![a-z0-9à-ÿ])(?:train|tgv|ouigo|sncf|vol|flight|avion|a[ée]roport|h[ôo]tel|check-in|airbnb|booking\.com|location de voiture|car rental|embarquement|boarding)(?![a-z0-9à-ÿ])/i;

/** Senders that are booking platforms or calendar services (matched in the sender's address). */
export const PLATEFORMES_RESERVATION = [
  "planity",
  "booksy",
  "treatwell",
  "calendly",
  "doctolib",
  "kiute",
  "fresha",
  "wavy",
  "salonkee",
  "zenchef",
  "thefork",
  "lafourchette",
  "resy",
  "setmore",
  "simplybook",
  "acuity",
  "square",
  "outlook",
  "microsoft",
  "google.com",
];
