// The mails page: every mailbox of the firm on this computer in three columns — mailboxes and
// folders, the message list with search, filters and paging, then the overview or the open message.
// With no mailbox, the page is the connection form.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { confirmer, Page, toast, useContexte, useIntention } from "../kit";
import { boitesChangees, chargerReception, commandesNatives, texteErreur, useBoitesMail, useLignes } from "../donnees";
import type { Contact } from "../donnees/lignes";
import type { DossierMail, MailComplet } from "../donnees/typesNatifs";
import { BrancherBoite } from "./mails/BrancherBoite";
import { ColonneBoites } from "./mails/ColonneBoites";
import { contactDe, contactsParAdresse } from "./mails/contacts";
import { LectureMail } from "./mails/LectureMail";
import { ListeMails } from "./mails/ListeMails";
import {
  brouillonReponse,
  brouillonTransfert,
  cleNouvelleBoite,
  libelleDossier,
  mailDepuisResume,
  RAFRAICHISSEMENT_MS,
  texteErreurListe,
  type Brouillon,
  type Filtre,
  type MailListe,
} from "./mails/logique";
import { Redaction } from "./mails/Redaction";
import { ResumeBoite } from "./mails/ResumeBoite";
import { trierMaintenant } from "./TriMails";
import { BandeauTri } from "./triMails/BandeauTri";
import { useTriDuJour } from "./triMails/lectures";
import { PanneauTri } from "./triMails/PanneauTri";
import styles from "./mails/mails.module.css";

export { FOURNISSEURS } from "./mails/fournisseurs";
export { Redaction } from "./mails/Redaction";
export { boitesChangees, receptionCommune, useBoiteMail, useBoitesMail } from "../donnees";
export { trierMaintenant } from "./TriMails";

export const TOUTES = "toutes";

interface Ouvert {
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

export default function PageMails({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const { boites } = useBoitesMail();
  const { lignes: contacts } = useLignes<Contact>("contacts", entreprise?.id ?? null, { limite: 10_000 });
  const parAdresse = useMemo(() => contactsParAdresse(contacts), [contacts]);
  const triDuJour = useTriDuJour();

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
  useIntention("tri-mails", () => {
    setTri(true);
    setOuvert(null);
  });

  const choisir = (v: string, d = "INBOX") => {
    setVue(v);
    setDossier(d);
    setPage(0);
    setOuvert(null);
    setTri(false);
  };

  const ouvrirMessage = async (m: MailListe) => {
    setOuvert(null);
    setTri(false);
    setOuverture(true);
    try {
      const lu = await commandesNatives.mail.lire(m.cle, m.dossier, m.uid);
      setOuvert({ message: lu ?? mailDepuisResume(m), cle: m.cle, dossier: m.dossier });
      setMessages((liste) => liste.map((x) => (x.cle === m.cle && x.dossier === m.dossier && x.uid === m.uid ? { ...x, lu: true } : x)));
      if (!m.lu && m.dossier === "INBOX") trierMaintenant();
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setOuverture(false);
    }
  };

  const corbeille = async ({ message, cle, dossier: d }: Ouvert) => {
    const poubelle = (dossiers[cle] ?? []).find((x) => x.role === "trash");
    if (!poubelle) {
      toast("Pas de corbeille trouvée sur cette boîte");
      return;
    }
    try {
      await commandesNatives.mail.corbeille(cle, d, message.uid, poubelle.nom);
    } catch (e) {
      toast(texteErreur(e));
      return;
    }
    setMessages((liste) => liste.filter((x) => !(x.cle === cle && x.dossier === d && x.uid === message.uid)));
    setTotal((t) => Math.max(0, t - 1));
    setOuvert(null);
  };

  const nonLu = async ({ message, cle, dossier: d }: Ouvert) => {
    try {
      await commandesNatives.mail.marquer(cle, d, message.uid, false);
    } catch (e) {
      toast(texteErreur(e));
      return;
    }
    setMessages((liste) => liste.map((x) => (x.cle === cle && x.dossier === d && x.uid === message.uid ? { ...x, lu: false } : x)));
    setOuvert(null);
  };

  const debrancher = async (cle: string, adresse: string) => {
    if (!(await confirmer(`Débrancher ${adresse} de Vestrio sur cet ordinateur ? Tes mails restent dans ta boîte.`))) return;
    try {
      await commandesNatives.mail.debrancher(cle);
    } catch (e) {
      toast(texteErreur(e));
      return;
    }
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

  if (!boites || !entreprise) return <Page titre="Mails" />;
  if (boites.length === 0 || connexion) {
    return (
      <Page titre="Mails">
        <BrancherBoite
          key={connexion?.type ?? ""}
          cle={cleNouvelleBoite(
            entreprise.slug,
            boites.map((b) => b.cle),
          )}
          premiere={boites.length === 0}
          type={connexion?.type}
          onFermer={() => setConnexion(null)}
        />
      </Page>
    );
  }

  const plusieurs = boites.length > 1;
  const compteDe = (cle: string) => boites.find((b) => b.cle === cle)?.compte;
  const dossiersVue = vue && vue !== TOUTES ? (dossiers[vue] ?? [{ nom: "INBOX", role: "inbox" as const }]) : [];

  let droite;
  if (ouvert) {
    const compte = compteDe(ouvert.cle);
    const sortie = { ...ouvert };
    droite = (
      <LectureMail
        key={`${ouvert.cle}|${ouvert.dossier}|${ouvert.message.uid}`}
        message={ouvert.message}
        cle={ouvert.cle}
        dossier={ouvert.dossier}
        badge={plusieurs ? compte?.email : null}
        adresseBoite={compte?.email}
        contact={contactDe(parAdresse, ouvert.message.de)}
        onFermer={() => setOuvert(null)}
        onRepondre={(tous) => setBrouillon(brouillonReponse(sortie.message, sortie.cle, tous))}
        onTransferer={() => setBrouillon(brouillonTransfert(sortie.message, sortie.cle))}
        onCorbeille={() => void corbeille(sortie)}
        onNonLu={() => void nonLu(sortie)}
        bandeau={
          ouvert.dossier === "INBOX" && compte ? (
            <BandeauTri boite={compte.email} uid={ouvert.message.uid} messageId={ouvert.message.message_id} />
          ) : null
        }
      />
    );
  } else if (ouverture) {
    droite = <div className={styles.ouverture}>Ouverture…</div>;
  } else if (tri) {
    droite = <PanneauTri />;
  } else {
    droite = (
      <ResumeBoite
        titre={vue === TOUTES ? "Toutes les boîtes" : dossierLibelle(dossiersVue, dossier)}
        adresse={vue && vue !== TOUTES ? compteDe(vue)?.email : undefined}
        messages={messages}
        parAdresse={parAdresse}
        maintenant={maintenant}
        ouvrir={(m) => void ouvrirMessage(m)}
      />
    );
  }

  return (
    <Page titre="Mails" classe={styles.pageMails}>
      <div className={styles.colonnes}>
        <ColonneBoites
          boites={boites}
          vue={vue}
          dossier={dossier}
          dossiers={dossiersVue}
          nonLus={nonLus}
          tri={tri}
          triDuJour={triDuJour}
          ecrire={() => setBrouillon({ titre: "Nouveau mail", de: vue && vue !== TOUTES ? vue : null })}
          choisir={choisir}
          ouvrirTri={() => {
            setTri(true);
            setOuvert(null);
          }}
          ajouter={() => setConnexion({ type: null })}
          debrancher={(cle, adresse) => void debrancher(cle, adresse)}
        />
        <ListeMails
          toutes={vue === TOUTES}
          messages={messages}
          total={total}
          page={page}
          saisie={saisie}
          recherche={recherche}
          filtre={filtre}
          erreur={erreur}
          charge={charge}
          occupe={occupe}
          envoyes={dossiersVue.find((d) => d.role === "sent")?.nom === dossier}
          parAdresse={parAdresse}
          maintenant={maintenant}
          adresseDe={(cle) => compteDe(cle)?.email ?? ""}
          ouvert={ouvert ? { cle: ouvert.cle, dossier: ouvert.dossier, uid: ouvert.message.uid } : null}
          setSaisie={setSaisie}
          chercher={() => {
            setPage(0);
            if (saisie === recherche && page === 0 && vue) void charger({ vue, dossier, page: 0, recherche });
            setRecherche(saisie);
          }}
          effacer={() => {
            setSaisie("");
            setRecherche("");
            setPage(0);
          }}
          actualiser={() => void charger(courantRef.current)}
          setFiltre={setFiltre}
          setPage={setPage}
          ouvrir={(m) => void ouvrirMessage(m)}
        />
        <section className={styles.droite}>{droite}</section>
      </div>
      {brouillon && <Redaction brouillon={brouillon} onFermer={() => setBrouillon(null)} onEnvoye={apresEnvoi} />}
    </Page>
  );
}

function dossierLibelle(dossiers: DossierMail[], nom: string): string {
  const trouve = dossiers.find((d) => d.nom === nom);
  return trouve ? libelleDossier(trouve) : "Réception";
}
