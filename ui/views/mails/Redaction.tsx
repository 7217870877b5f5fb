// The compose dialog for new mail, replies and forwards: sends through the native mail command with
// the sending mailbox's sent folder, so the server keeps its copy.
import { useEffect, useRef, useState } from "react";
import { Bouton, Modale, toast, useAction, useContexte } from "../../kit";
import { commandesNatives, useBoitesMail } from "../../donnees";
import { base64DOctets } from "../../donnees/fichiers";
import type { PieceJointe } from "../../donnees/typesNatifs";
import { adresses, type Brouillon } from "./logique";
import styles from "./mails.module.css";

export interface ProprietesRedaction {
  brouillon: Brouillon;
  onFermer: () => void;
  onEnvoye?: () => void;
}

function derniereComposante(chemin: string): string {
  return chemin.split(/[\\/]/).filter(Boolean).pop() ?? chemin;
}

async function pieceDepuisChemin(chemin: string): Promise<PieceJointe | null> {
  try {
    const fichier = await commandesNatives.lireFichier(chemin);
    return {
      nom: derniereComposante(chemin),
      type_mime: fichier.type || "application/octet-stream",
      base64: base64DOctets(new Uint8Array(await fichier.arrayBuffer())),
    };
  } catch {
    return null;
  }
}

export function Redaction({ brouillon, onFermer, onEnvoye }: ProprietesRedaction) {
  const { boites = [] } = useBoitesMail(useContexte().entreprise?.slug);
  const [de, setDe] = useState<string | undefined>(brouillon.de ?? undefined);
  const cle = de ?? boites[0]?.cle;
  const [envoyes, setEnvoyes] = useState<string | null>(null);
  const [a, setA] = useState((brouillon.a ?? []).join(", "));
  const [cc, setCc] = useState((brouillon.cc ?? []).join(", "));
  const [objet, setObjet] = useState(brouillon.objet ?? "");
  const [texte, setTexte] = useState(brouillon.texte ?? "");
  const [pieces, setPieces] = useState<PieceJointe[]>(brouillon.pieces ?? []);
  const { enCours: envoi, agir } = useAction();
  const champA = useRef<HTMLInputElement>(null);
  const champTexte = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    (a.trim() === "" ? champA : champTexte).current?.focus();
    // only at opening
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!cle) return;
    let actif = true;
    setEnvoyes(null);
    commandesNatives.mail.dossiers(cle).then(
      (dossiers) => actif && setEnvoyes(dossiers.find((d) => d.role === "sent")?.nom ?? null),
      () => actif && setEnvoyes(null),
    );
    return () => {
      actif = false;
    };
  }, [cle]);

  const joindre = async () => {
    const choix = await commandesNatives.systeme.choisir({ multiple: true }).catch(() => null);
    const chemins = choix === null ? [] : Array.isArray(choix) ? choix : [choix];
    for (const chemin of chemins) {
      const piece = await pieceDepuisChemin(chemin);
      if (piece) setPieces((avant) => [...avant, piece]);
    }
  };

  const envoyer = async () => {
    const destinataires = adresses(a);
    if (destinataires.length === 0) {
      toast("Ajoute au moins un destinataire");
      return;
    }
    if (!cle) {
      toast("Aucune boîte mail branchée");
      return;
    }
    const envoye = await agir(
      () =>
        commandesNatives.mail.envoyer(cle, {
          a: destinataires,
          cc: adresses(cc),
          objet,
          texte,
          pieces,
          repond_a: brouillon.repond_a || null,
          references: brouillon.references || null,
          dossier_envoyes: envoyes,
        }),
      "Envoyé",
    );
    if (!envoye) return;
    onEnvoye?.();
    onFermer();
  };

  const pied = (
    <>
      <Bouton icone="lien" onClick={() => void joindre()}>
        Joindre un fichier
      </Bouton>
      <span className={styles.espace} />
      <Bouton onClick={onFermer}>Annuler</Bouton>
      <Bouton variante="principal" icone="envoyer" disabled={envoi} onClick={() => void envoyer()}>
        {envoi ? "Envoi…" : "Envoyer"}
      </Bouton>
    </>
  );

  return (
    <Modale titre={brouillon.titre || "Nouveau mail"} onFermer={onFermer} pied={pied} large>
      <div className={styles.redaction}>
        {boites.length > 1 && (
          <label className={styles.ligneChamp}>
            <span>De</span>
            <select value={cle} onChange={(e) => setDe(e.target.value)}>
              {boites.map((b) => (
                <option key={b.cle} value={b.cle}>
                  {b.compte.nom ? `${b.compte.nom} <${b.compte.email}>` : b.compte.email}
                </option>
              ))}
            </select>
          </label>
        )}
        <label className={styles.ligneChamp}>
          <span>À</span>
          <input ref={champA} value={a} onChange={(e) => setA(e.target.value)} placeholder="client@exemple.fr, …" />
        </label>
        <label className={styles.ligneChamp}>
          <span>Cc</span>
          <input value={cc} onChange={(e) => setCc(e.target.value)} />
        </label>
        <label className={styles.ligneChamp}>
          <span>Objet</span>
          <input value={objet} onChange={(e) => setObjet(e.target.value)} />
        </label>
        <textarea
          ref={champTexte}
          className={styles.texteRedaction}
          aria-label="Message"
          value={texte}
          onChange={(e) => setTexte(e.target.value)}
          placeholder="Ton message"
        />
        {pieces.length > 0 && (
          <ul className={styles.puces} aria-label="Pièces jointes">
            {pieces.map((p, i) => (
              <li key={`${p.nom}-${i}`} className={styles.puce}>
                {p.nom}
                <button
                  type="button"
                  aria-label="Retirer"
                  title="Retirer"
                  onClick={() => setPieces((avant) => avant.filter((_, j) => j !== i))}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </Modale>
  );
}
