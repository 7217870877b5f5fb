// The send window of review requests and win-back reminders: by e-mail from the firm's first
// mailbox, one after the other, or as SMS prepared one at a time on the user's phone; the text
// edited with its variables, previewed for each recipient, and kept as the firm's template.
import { useRef, useState } from "react";
import { commandesNatives, noterJournal } from "../../donnees";
import { useBoiteMail } from "../../donnees/boitesMail";
import { agirAvecToast, Badge, Bouton, Carte, Champ, confirmer, Modale, SegmentPeriode, toast, useContexte } from "../../kit";
import { enregistrerReglagesFidelite, envoyerFidelite, noterSmsPrepare, SERVICE } from "./ecritures";
import {
  estPortable,
  MODELES_FIDELITE,
  nomClient,
  peutRecevoir,
  piedFidelite,
  prenomDe,
  remplirFidelite,
  stopSms,
  telephoneInternational,
  type FicheFidelite,
  type FirmeFidelite,
} from "./regles";
import type { DonneesFidelite } from "./useFidelite";
import styles from "./fidelite.module.css";

type Canal = "mail" | "sms";
const VARIABLES = {
  avis: [
    ["Prénom", "{prenom}"],
    ["Entreprise", "{entreprise}"],
    ["Lien d'avis", "{lien_avis}"],
  ],
  retour: [
    ["Prénom", "{prenom}"],
    ["Entreprise", "{entreprise}"],
    ["Durée", "{duree}"],
    ["Réservation", "{reservation}"],
  ],
} as const;
const s = (n: number) => (n > 1 ? "s" : "");

export function EnvoiFidelite({
  type,
  fiches,
  d,
  onFermer,
}: {
  type: "avis" | "retour";
  fiches: FicheFidelite[];
  d: DonneesFidelite;
  onFermer: () => void;
}) {
  const { entreprise, admin, aller } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const r = d.reglages;
  const propre = type === "avis" ? { objet: r.avis_objet, texte: r.avis_texte } : { objet: r.retour_objet, texte: r.retour_texte };
  const [canal, setCanal] = useState<Canal>(fiches.some((f) => f.c.email) || !fiches.some((f) => f.c.telephone) ? "mail" : "sms");
  const [objet, setObjet] = useState(propre.objet || MODELES_FIDELITE[type].objet);
  const [texte, setTexte] = useState(propre.texte || MODELES_FIDELITE[type].texte);
  const [garder, setGarder] = useState(false);
  const [vu, setVu] = useState(0);
  const [progres, setProgres] = useState<{ fait: number; total: number } | null>(null);
  const [echecs, setEchecs] = useState(0);
  const [prepares, setPrepares] = useState<Set<string>>(new Set());
  const zone = useRef<HTMLTextAreaElement>(null);
  if (!entreprise) return null;
  const firme = entreprise as unknown as FirmeFidelite & { id: string };

  const daccord = fiches.filter((f) => peutRecevoir(d.accord(f.c, f)));
  const joignable = (f: FicheFidelite) => (canal === "mail" ? !!f.c.email : estPortable(f.c.telephone ?? ""));
  const destinataires = daccord.filter(joignable);
  const exclus = fiches.length - daccord.length;
  const injoignables = daccord.length - destinataires.length;
  const sansLien = type === "avis" && !r.lien_avis;
  const remplir = (t: string, f: FicheFidelite) => remplirFidelite(t, f, r, d.reservationActive, firme, SERVICE);
  const origine = (f: FicheFidelite) => (type === "avis" ? (f.passages[0]?.origine ?? null) : null);
  const apercu = destinataires[Math.min(vu, destinataires.length - 1)];
  const un = fiches.length === 1 ? prenomDe(nomClient(fiches[0].c)) : null;
  const titre = type === "avis" ? (un ? `Demander un avis à ${un}` : "Demander un avis") : un ? `Relancer ${un}` : "Rappel de retour";

  function inserer(variable: string) {
    const t = zone.current;
    const debut = t?.selectionStart ?? texte.length;
    const fin = t?.selectionEnd ?? texte.length;
    setTexte(texte.slice(0, debut) + variable + texte.slice(fin));
    requestAnimationFrame(() => {
      t?.focus();
      t?.setSelectionRange(debut + variable.length, debut + variable.length);
    });
  }

  async function garderModele() {
    if (!garder || !admin) return;
    const patch = type === "avis" ? { avis_objet: objet, avis_texte: texte } : { retour_objet: objet, retour_texte: texte };
    await agirAvecToast(() => enregistrerReglagesFidelite(firme.id, patch));
  }

  async function envoyer() {
    if (!cle || !compte) return;
    const n = destinataires.length;
    if (
      !(await confirmer(
        `Envoyer ${n > 1 ? `ces ${n} e-mails` : "cet e-mail"} depuis ${compte.email} ? Chaque message contient un lien ` +
          `pour ne plus rien recevoir.`,
      ))
    )
      return;
    await garderModele();
    let envoyes = 0;
    let rates = 0;
    setProgres({ fait: 0, total: n });
    for (const [i, f] of destinataires.entries()) {
      const issue = await envoyerFidelite({
        entreprise: firme,
        boite: cle,
        f,
        type,
        objet: remplir(objet, f),
        texte: remplir(texte, f),
        origine: origine(f),
        auto: false,
      }).catch(() => "echec" as const);
      if (issue === "ok") envoyes++;
      if (issue === "echec") rates++;
      setProgres({ fait: i + 1, total: n });
    }
    setProgres(null);
    noterJournal(firme.id, type === "avis" ? "a demandé des avis" : "a relancé des clients", `${envoyes} e-mail${s(envoyes)}`);
    if (rates === 0) {
      toast(`${envoyes} e-mail${s(envoyes)} envoyé${s(envoyes)}`);
      onFermer();
    } else {
      toast(`${envoyes} envoyé${s(envoyes)}, ${rates} en échec (voir le journal)`);
      setEchecs(rates);
    }
  }

  async function sms(f: FicheFidelite) {
    const corps = remplir(texte, f) + stopSms(f.c, SERVICE);
    const tel = f.c.telephone ?? "";
    try {
      await commandesNatives.systeme.ouvrirUrl(`sms:${telephoneInternational(tel)}?body=${encodeURIComponent(corps)}`);
      toast("Le SMS s'ouvre dans Messages : vérifie puis envoie");
    } catch {
      // When the clipboard does not take the text either, nothing left the app: the customer is not
      // noted as asked (a prepared row counts as a request for months).
      const copie = await navigator.clipboard?.writeText(corps).then(
        () => true,
        () => false,
      );
      if (!copie) {
        toast(`Impossible d'ouvrir Messages ou de copier le message : rien n'est préparé pour le ${tel}`);
        return;
      }
      toast(`Message copié : colle-le dans un SMS au ${tel}`);
    }
    if (prepares.size === 0) await garderModele();
    setPrepares((avant) => new Set([...avant, f.c.id]));
    await agirAvecToast(() =>
      noterSmsPrepare({
        entreprise_id: firme.id,
        contact_id: f.c.id,
        type,
        destinataire: tel,
        objet: type === "avis" ? "Demande d'avis par SMS" : "Rappel de retour par SMS",
        texte: remplir(texte, f),
        origine: origine(f),
      }),
    );
  }

  const tete =
    `${destinataires.length} destinataire${s(destinataires.length)}` +
    `${exclus ? ` · ${exclus} sans accord, exclu${s(exclus)}` : ""}` +
    `${injoignables ? ` · ${injoignables} sans ${canal === "mail" ? "e-mail" : "portable"}` : ""}`;
  return (
    <Modale
      large
      titre={titre}
      onFermer={onFermer}
      pied={
        <>
          {admin && (
            <label className={styles.case}>
              <input type="checkbox" checked={garder} onChange={(e) => setGarder(e.target.checked)} /> Garder ce texte comme modèle
            </label>
          )}
          <Bouton onClick={onFermer}>{prepares.size ? "Terminé" : "Annuler"}</Bouton>
          {canal === "mail" &&
            (compte === null ? (
              <Bouton
                icone="mail"
                onClick={() => {
                  onFermer();
                  aller("mails");
                }}
              >
                Brancher ma boîte mail
              </Bouton>
            ) : (
              <Bouton
                variante="principal"
                icone="envoyer"
                disabled={!destinataires.length || sansLien || !!progres || compte === undefined}
                onClick={() => void envoyer()}
              >
                {progres
                  ? `Envoi… ${progres.fait}/${progres.total}`
                  : destinataires.length === 1
                    ? "Envoyer l'e-mail"
                    : `Envoyer ${destinataires.length} e-mails`}
              </Bouton>
            ))}
        </>
      }
    >
      <div className={styles.envoiTete}>
        <SegmentPeriode
          valeur={canal}
          options={[
            { id: "mail", nom: "E-mail" },
            { id: "sms", nom: "SMS" },
          ]}
          onChange={(c) => {
            setCanal(c as Canal);
            setVu(0);
          }}
        />
        <span className="doux">{tete}</span>
      </div>
      {sansLien && <p className="ton-rouge">Colle d'abord ton lien d'avis Google dans les réglages.</p>}
      {canal === "mail" && compte === null && (
        <p className="ton-rouge">Aucune boîte mail n'est branchée sur cet ordinateur : branche-la dans Mails pour envoyer d'ici.</p>
      )}
      {echecs > 0 && (
        <p className="ton-rouge">
          {echecs} envoi{s(echecs)} en échec : le détail est dans le journal.
        </p>
      )}
      <div className={styles.envoiCorps}>
        <div className={styles.edition}>
          {canal === "mail" && (
            <Champ label="Objet">
              <input value={objet} onChange={(e) => setObjet(e.target.value)} />
            </Champ>
          )}
          <Champ label="Message">
            <textarea ref={zone} rows={10} value={texte} onChange={(e) => setTexte(e.target.value)} />
          </Champ>
          <div className={styles.puces}>
            <span className="doux">Insérer :</span>
            {VARIABLES[type].map(([nom, v]) => (
              <button key={v} type="button" className="puce" onClick={() => inserer(v)}>
                {nom}
              </button>
            ))}
            <button
              type="button"
              className={styles.lienDiscret}
              onClick={() => {
                setObjet(MODELES_FIDELITE[type].objet);
                setTexte(MODELES_FIDELITE[type].texte);
              }}
            >
              Texte de départ
            </button>
          </div>
        </div>
        {apercu && (
          <Carte titre={`Aperçu · ${nomClient(apercu.c)}`}>
            {canal === "mail" && <strong>{remplir(objet, apercu)}</strong>}
            <p className={styles.apercu}>
              {remplir(texte, apercu) + (canal === "mail" ? piedFidelite(apercu.c, firme, SERVICE) : stopSms(apercu.c, SERVICE))}
            </p>
            {destinataires.length > 1 && (
              <span className={styles.rangee}>
                <Bouton taille="petit" disabled={vu === 0} onClick={() => setVu(vu - 1)}>
                  Précédent
                </Bouton>
                <Bouton taille="petit" disabled={vu >= destinataires.length - 1} onClick={() => setVu(vu + 1)}>
                  Suivant
                </Bouton>
              </span>
            )}
          </Carte>
        )}
      </div>
      {canal === "sms" && (
        <Carte titre="Un SMS à la fois, depuis ton téléphone relié au Mac">
          {destinataires.length === 0 ? (
            <p className="doux">Aucun numéro de portable</p>
          ) : (
            <ul className={styles.histoire}>
              {destinataires.map((f) => (
                <li key={f.c.id}>
                  <span className={styles.texteLigne}>
                    <strong>{nomClient(f.c)}</strong>
                    <span className="doux">{f.c.telephone}</span>
                  </span>
                  {prepares.has(f.c.id) && <Badge ton="vert">Préparé</Badge>}
                  <Bouton taille="petit" icone="bulle" disabled={sansLien} onClick={() => void sms(f)}>
                    Ouvrir le SMS
                  </Bouton>
                </li>
              ))}
            </ul>
          )}
        </Carte>
      )}
    </Modale>
  );
}
