// The mails page's state: the mailbox and folder shown, the message list with its search, filter and
// paging (read again every few minutes, the last request winning), the open message, the pane on the
// right, the draft being written and the connection form; with the actions the page's columns call.
import { useCallback, useEffect, useRef, useState } from "react";
import { agirAvecToast, confirmer, toast, useIntention, useContexte } from "../../kit";
import { boitesChangees, chargerReception, commandesNatives, texteErreur, useBoitesMail } from "../../donnees";
import type { DossierMail, MailComplet } from "../../donnees/typesNatifs";
import { trierMaintenant } from "../TriMails";
import { mailDepuisResume, RAFRAICHISSEMENT_MS, texteErreurListe, type Brouillon, type Filtre, type MailListe } from "./logique";

/** The view of every mailbox's inbox at once. */
export const TOUTES = "toutes";

export interface Ouvert {
  message: MailComplet;
  cle: string;
  dossier: string;
}

interface Chargement {
  vue: string;
  dossier: string;
  page: number;
  recherche: string;
}

export function useEtatMails(ouvrir?: string) {
  const { boites } = useBoitesMail(useContexte().entreprise?.slug);
  const [vue, setVue] = useState<string | null>(null);
  const [dossier, setDossier] = useState("INBOX");
  const [dossiers, setDossiers] = useState<Record<string, DossierMail[]>>({});
  const [messages, setMessages] = useState<MailListe[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [saisie, setSaisie] = useState("");
  const [recherche, setRecherche] = useState("");
  const [filtre, setFiltre] = useState<Filtre>("tous");
  const [nonLus, setNonLus] = useState<Record<string, number>>({});
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  const [ouverture, setOuverture] = useState(false);
  const [brouillon, setBrouillon] = useState<Brouillon | null>(null);
  const [tri, setTri] = useState(false);
  const [connexion, setConnexion] = useState<{ type: string | null } | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);
  const [charge, setCharge] = useState(false);
  const [occupe, setOccupe] = useState(false);
  const [maintenant, setMaintenant] = useState(() => Date.now());
  const demande = useRef(0);
  const lecture = useRef(0);

  // The view follows the mailbox list; each mailbox's folders are asked for once.
  useEffect(() => {
    if (!boites) return;
    setVue((avant) => {
      if (avant === TOUTES && boites.length > 1) return avant;
      if (avant && boites.some((b) => b.cle === avant)) return avant;
      if (boites.length === 0) return null;
      return boites.length > 1 ? TOUTES : boites[0].cle;
    });
    for (const { cle } of boites) {
      if (dossiers[cle]) continue;
      setDossiers((d) => ({ ...d, [cle]: [{ nom: "INBOX", role: "inbox" }] }));
      commandesNatives.mail.dossiers(cle).then(
        (liste) => setDossiers((d) => ({ ...d, [cle]: liste.length > 0 ? liste : [{ nom: "INBOX", role: "inbox" }] })),
        () => {},
      );
    }
    // the folders are read inside the updaters; the list alone drives this
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [boites]);

  const charger = useCallback(
    async ({ vue: v, dossier: d, page: p, recherche: r }: Chargement) => {
      if (!boites || boites.length === 0) return;
      const numero = ++demande.current;
      setOccupe(true);
      setErreur(null);
      try {
        let liste: MailListe[];
        let somme: number;
        if (v === TOUTES) {
          const reception = await chargerReception(boites, r || null);
          liste = reception.liste;
          somme = reception.total;
        } else {
          const [n, resumes] = await commandesNatives.mail.liste(v, d, p, r || null);
          liste = resumes.map((m) => ({ ...m, cle: v, dossier: d }));
          somme = n;
        }
        if (numero !== demande.current) return;
        setMessages(liste);
        setTotal(somme);
        setMaintenant(Date.now());
        if (!r) {
          if (v === TOUTES) {
            setNonLus(Object.fromEntries(boites.map((b) => [b.cle, liste.filter((m) => m.cle === b.cle && !m.lu).length])));
          } else if (d === "INBOX") {
            setNonLus((avant) => ({ ...avant, [v]: liste.filter((m) => !m.lu).length }));
          }
        }
      } catch (e) {
        if (numero === demande.current) setErreur(texteErreurListe(texteErreur(e)));
      } finally {
        if (numero === demande.current) {
          setOccupe(false);
          setCharge(true);
        }
      }
    },
    [boites],
  );

  const courant = { vue: vue ?? "", dossier, page, recherche };
  const courantRef = useRef(courant);
  useEffect(() => {
    courantRef.current = courant;
  });

  useEffect(() => {
    if (!vue) return;
    void charger({ vue, dossier, page, recherche });
  }, [charger, vue, dossier, page, recherche]);

  useEffect(() => {
    if (!vue) return;
    const minuteur = setInterval(() => void charger(courantRef.current), RAFRAICHISSEMENT_MS);
    return () => clearInterval(minuteur);
  }, [charger, vue]);

  const ouvrirTri = () => {
    setTri(true);
    setOuvert(null);
  };

  useEffect(() => {
    if (ouvrir === "tri") {
      setTri(true);
      setOuvert(null);
    }
  }, [ouvrir]);

  useIntention("ajouter-boite", (donnees) => {
    const type = donnees && typeof donnees === "object" && "type" in donnees ? String((donnees as { type: unknown }).type) : null;
    setConnexion({ type });
  });
  useIntention("mail", () => setBrouillon({ titre: "Nouveau mail" }));
  useIntention("tri-mails", ouvrirTri);

  const choisir = (v: string, d = "INBOX") => {
    setVue(v);
    setDossier(d);
    setPage(0);
    setOuvert(null);
    setTri(false);
  };

  // The last message opened wins: an earlier opening that answers later is dropped.
  const ouvrirMessage = async (m: MailListe) => {
    const numero = ++lecture.current;
    setOuvert(null);
    setTri(false);
    setOuverture(true);
    try {
      const lu = await commandesNatives.mail.lire(m.cle, m.dossier, m.uid);
      setMessages((liste) => liste.map((x) => (x.cle === m.cle && x.dossier === m.dossier && x.uid === m.uid ? { ...x, lu: true } : x)));
      if (!m.lu && m.dossier === "INBOX") trierMaintenant();
      if (numero === lecture.current) setOuvert({ message: lu ?? mailDepuisResume(m), cle: m.cle, dossier: m.dossier });
    } catch (e) {
      if (numero === lecture.current) toast(texteErreur(e));
    } finally {
      if (numero === lecture.current) setOuverture(false);
    }
  };

  const corbeille = async ({ message, cle, dossier: d }: Ouvert) => {
    const poubelle = (dossiers[cle] ?? []).find((x) => x.role === "trash");
    if (!poubelle) {
      toast("Pas de corbeille trouvée sur cette boîte");
      return;
    }
    if (!(await agirAvecToast(() => commandesNatives.mail.corbeille(cle, d, message.uid, poubelle.nom)))) return;
    setMessages((liste) => liste.filter((x) => !(x.cle === cle && x.dossier === d && x.uid === message.uid)));
    setTotal((t) => Math.max(0, t - 1));
    setOuvert(null);
  };

  const nonLu = async ({ message, cle, dossier: d }: Ouvert) => {
    if (!(await agirAvecToast(() => commandesNatives.mail.marquer(cle, d, message.uid, false)))) return;
    setMessages((liste) => liste.map((x) => (x.cle === cle && x.dossier === d && x.uid === message.uid ? { ...x, lu: false } : x)));
    setOuvert(null);
  };

  const debrancher = async (cle: string, adresse: string) => {
    if (!(await confirmer(`Débrancher ${adresse} de Vestrio sur cet ordinateur ? Tes mails restent dans ta boîte.`))) return;
    if (!(await agirAvecToast(() => commandesNatives.mail.debrancher(cle)))) return;
    setVue(null);
    setMessages([]);
    setOuvert(null);
    boitesChangees();
  };

  const apresEnvoi = () => {
    if (!vue || vue === TOUTES) return;
    const envoyes = (dossiers[vue] ?? []).find((d) => d.role === "sent");
    if (envoyes && envoyes.nom === dossier) void charger(courantRef.current);
  };

  const chercher = () => {
    setPage(0);
    if (saisie === recherche && page === 0 && vue) void charger({ vue, dossier, page: 0, recherche });
    setRecherche(saisie);
  };

  const effacer = () => {
    setSaisie("");
    setRecherche("");
    setPage(0);
  };

  return {
    boites,
    vue,
    dossier,
    dossiers,
    messages,
    total,
    page,
    saisie,
    recherche,
    filtre,
    nonLus,
    ouvert,
    ouverture,
    brouillon,
    tri,
    connexion,
    erreur,
    charge,
    occupe,
    maintenant,
    setPage,
    setSaisie,
    setFiltre,
    setOuvert,
    setBrouillon,
    setConnexion,
    choisir,
    ouvrirTri,
    ouvrirMessage,
    corbeille,
    nonLu,
    debrancher,
    apresEnvoi,
    chercher,
    effacer,
    actualiser: () => void charger(courantRef.current),
  };
}
