// The team chat: rooms of the firm with their unread counts, the thread of the open room and its
// composer, all kept live through the change feeds of the chat tables.
import { useEffect, useMemo, useState } from "react";
import { useLignes } from "../donnees";
import type { ChatLu, ChatMessage, ChatSalon } from "../donnees/lignes";
import { Page, useContexte } from "../kit";
import { ecrireStockage, lireStockage } from "../plateforme/stockageLocal";
import { ColonneSalons } from "./chat/ColonneSalons";
import { FilMessages } from "./chat/FilMessages";
import { FormulaireSalon } from "./chat/FormulaireSalon";
import { borneNonLus, estGeneral, MESSAGES_NON_LUS, nonLus, salonOuvert, trierSalons } from "./chat/regles";
import styles from "./chat/chat.module.css";

const cleSalon = (entrepriseId: string) => `brenmoor-chat-salon-${entrepriseId}`;

export default function PageChat({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, session } = useContexte();
  const e = entreprise?.id;
  const userId = session?.user.id ?? "";
  const salons = useLignes<ChatSalon>("chat_salons", e, { ordre: "ordre" });
  const lus = useLignes<ChatLu>("chat_lus", e, { filtre: (q) => q.eq("user_id", userId), cle: userId });
  const [borne] = useState(() => borneNonLus(Date.now()));
  const recents = useLignes<Pick<ChatMessage, "salon_id" | "auteur" | "created_at">>("chat_messages", e, {
    colonnes: "salon_id, auteur, created_at",
    filtre: (q) => q.gte("created_at", borne),
    limite: MESSAGES_NON_LUS,
    cle: `nl${borne}`,
  });
  const [voulu, setVoulu] = useState<string | null>(() => ouvrir ?? (e ? lireStockage(cleSalon(e)) : null));
  const [formulaire, setFormulaire] = useState<{ salon: ChatSalon | null } | null>(null);

  useEffect(() => {
    if (ouvrir) setVoulu(ouvrir);
  }, [ouvrir]);

  const salon = salonOuvert(salons.lignes, voulu);
  const ouvertId = salon?.id ?? null;
  useEffect(() => {
    if (e && ouvertId) ecrireStockage(cleSalon(e), ouvertId);
  }, [e, ouvertId]);

  const comptes = useMemo(() => nonLus(recents.lignes, lus.lignes, userId, ouvertId), [recents.lignes, lus.lignes, userId, ouvertId]);
  // the read mark as it was when the room opened decides its new-messages line
  const [marqueOuverture, setMarqueOuverture] = useState<{ salon: string; lu: string | null } | null>(null);
  if (ouvertId && lus.charge && marqueOuverture?.salon !== ouvertId) {
    setMarqueOuverture({ salon: ouvertId, lu: lus.lignes.find((l) => l.salon_id === ouvertId)?.lu_le ?? null });
  }

  if (!e) return null;
  return (
    <Page titre="Chat" classe={styles.page}>
      <div className={styles.grille}>
        <ColonneSalons
          salons={salons.lignes}
          charge={salons.charge}
          ouvert={ouvertId}
          comptes={comptes}
          onOuvrir={setVoulu}
          onNouveau={() => setFormulaire({ salon: null })}
          onModifier={(s) => setFormulaire({ salon: s })}
          onSupprime={(s) => {
            if (s.id === ouvertId) setVoulu(trierSalons(salons.lignes).find(estGeneral)?.id ?? null);
          }}
        />
        {salon ? (
          <FilMessages
            key={salon.id}
            salon={salon}
            luLe={marqueOuverture?.salon === salon.id ? marqueOuverture.lu : null}
            lusCharges={lus.charge && marqueOuverture?.salon === salon.id}
          />
        ) : (
          <section className={styles.fil}>
            <p className={`doux ${styles.vide}`}>{salons.charge ? "Aucun salon pour l'instant." : "Chargement…"}</p>
          </section>
        )}
      </div>
      {formulaire && (
        <FormulaireSalon
          entrepriseId={e}
          salons={salons.lignes}
          salon={formulaire.salon}
          onFermer={() => setFormulaire(null)}
          onFini={(nouveau) => {
            setFormulaire(null);
            if (nouveau) setVoulu(nouveau.id);
          }}
        />
      )}
    </Page>
  );
}
